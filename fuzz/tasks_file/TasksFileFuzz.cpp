// Feeds any bytes to the projects file reader, writes back what it read and reads that again,
// and shows it through the task tree's model in both tree shapes.
#include "../FuzzApp.h"

#include "core/projects/TSFProjectManager.h"
#include "widgets/ProjectTreeModel.h"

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
    if (!TSFProjectManager::parseXml(text, manager.Projects()))
        return 0;
    const QByteArray written = TSFProjectManager::toXml(manager.Projects());
    TSFProjectCollection again;
    if (!TSFProjectManager::parseXml(written, again) || again.Count() != manager.Projects().Count())
        __builtin_trap();
    using widgets::ProjectTreeModel;
    for (const auto shape : {ProjectTreeModel::Shape::Tree, ProjectTreeModel::Shape::TreeWithStrays}) {
        const ProjectTreeModel model(&manager, shape, ProjectTreeModel::taskPageColumns());
        if (manager.Projects().Count() > 0
            && !model.indexOf(manager.Projects().at(manager.Projects().Count() - 1)->ID()).isValid())
            __builtin_trap();
    }
    return 0;
}
