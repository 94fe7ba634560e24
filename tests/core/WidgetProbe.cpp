// Never builds: the core's include path has no widget headers (see tests/core/CMakeLists.txt).
#include <QWidget>

int probe()
{
    return sizeof(QWidget);
}
