// Makes the data model known to scripts: classes, routines, enumerations, records, UserFolder and GUID_1.
#pragma once

namespace scripting {

// Fills the script engine's process-wide registry, once per process (later calls do nothing):
// the class library's members, then the projects model ("uProject"), then the notebooks,
// reminders and the log ("uObjects").
void registerBindings();

// The parts, for the order above.
void registerProjectsBindings();
void registerObjectsBindings();
// GUID_1 is the key text of EncryptString; it follows the setting, so it is refreshed before each run.
void refreshStringKeyConstant();

} // namespace scripting
