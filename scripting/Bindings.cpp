// Fills the script registry once per process, in its fixed order.
#include "scripting/Bindings.h"

#include "scripting/ClassLibrary.h"
#include "scripting/ScriptValues.h"

namespace scripting {

void registerBindings()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    auto& reg = script::Registry::instance();
    registerClassLibrary();
    registerRecords();
    reg.registerClass(QStringLiteral("THashManager"), QStringLiteral("TObject"));
    reg.registerClass(QStringLiteral("TCipherManager"), QStringLiteral("TObject"));
    registerProjectsBindings();
    registerObjectsBindings();
    reg.setFreePolicy(scriptMayFree);
}

} // namespace scripting
