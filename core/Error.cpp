// The core's exception type.
#include "core/Error.h"

namespace core {

QString exceptionText(const std::exception& e)
{
    if (auto* err = dynamic_cast<const Error*>(&e))
        return err->message();
    return QString::fromUtf8(e.what());
}

} // namespace core
