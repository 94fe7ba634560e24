// The seam every question to the user goes through, under the name the widgets and the programs know it by.
#pragma once

#include "platform/prompts/Prompts.h"

namespace widgets {

using Prompts = prompts::Prompts;

} // namespace widgets
