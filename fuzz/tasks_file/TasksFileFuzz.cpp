// Feeds any bytes to the projects file reader, writes back what it read and reads that again,
// and fills the task tree with it.
#include "../FuzzApp.h"

#include "core/projects/TSFProjectManager.h"

#include <QTreeWidget>

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::makeWidgetApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TSFProjectManager manager;
    QString error;
    if (!TSFProjectManager::parseXml(text, manager.Projects(), &error))
        return 0;
    const QByteArray written = TSFProjectManager::toXml(manager.Projects());
    TSFProjectCollection again;
    if (!TSFProjectManager::parseXml(written, again, &error) || again.Count() != manager.Projects().Count())
        __builtin_trap();
    QTreeWidget tree;
    manager.LoadVTree(&tree);
    if (manager.Projects().Count() > 0)
        manager.GoToItem(manager.Projects().at(manager.Projects().Count() - 1)->ID(), &tree);
    return 0;
}
