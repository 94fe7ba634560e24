// The reminders' categories as a tree model: their rows in order, finding a row by name, and what a
// rebuild and a change of icons tell the views, checked by Qt's model tester.
#include "widgets/ReminderCategoryModel.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QPixmap>
#include <QSignalSpy>
#include <QTreeView>

#include <functional>

using widgets::ReminderCategoryModel;

namespace {

// The rows as "Top" and "Top/Child" lines.
QStringList outline(const QAbstractItemModel& m, const QModelIndex& parent = QModelIndex(), const QString& prefix = {})
{
    QStringList out;
    for (int i = 0; i < m.rowCount(parent); ++i) {
        const QModelIndex index = m.index(i, 0, parent);
        out << prefix + index.data().toString();
        out << outline(m, index, prefix + index.data().toString() + QLatin1Char('/'));
    }
    return out;
}

const QStringList kCategories = {"Today",          "Periodical", "Periodical/Daily", "Periodical/Weekly",
                                 "Periodical/Monthly", "Periodical/Yearly", "Once", "Holidays",
                                 "Birthdays",      "Start in"};

QIcon iconFor(const QString& name)
{
    if (name != QStringLiteral("Weekly") && name != QStringLiteral("Once"))
        return QIcon();
    QPixmap pixmap(4, 4);
    pixmap.fill(Qt::red);
    return QIcon(pixmap);
}

} // namespace

TEST(ReminderCategoryModel, RowsAndChangesPassTheModelTester)
{
    ReminderCategoryModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    EXPECT_EQ(outline(model), kCategories);

    struct Change {
        const char* what;
        std::function<void()> apply;
        int resets;
        int changes;
    };
    const Change table[] = {
        {"rebuild", [&] { model.rebuild(); }, 1, 0},
        {"icons", [&] { model.setDecoration(iconFor); }, 0, 7},
        {"rebuild with icons", [&] { model.rebuild(); }, 1, 0},
        {"icons taken away", [&] { model.setDecoration(nullptr); }, 0, 7},
    };
    for (const Change& change : table) {
        resets.clear();
        changes.clear();
        change.apply();
        EXPECT_EQ(resets.count(), change.resets) << change.what;
        EXPECT_EQ(changes.count(), change.changes) << change.what;
        EXPECT_EQ(outline(model), kCategories) << change.what;
    }
}

TEST(ReminderCategoryModel, FindsACategoryByNameAndParent)
{
    ReminderCategoryModel model;
    struct Case {
        QString name;
        QString parent;
        QString found; // "Top" or "Top/Child", empty when no row
    };
    const Case cases[] = {
        {"Today", {}, "Today"},
        {"Start in", {}, "Start in"},
        {"Weekly", "Periodical", "Periodical/Weekly"},
        {"Yearly", "Periodical", "Periodical/Yearly"},
        {"Weekly", {}, {}},         // a sub-category is no top-level one
        {"Weekly", "Once", {}},     // nor under another parent
        {"today", {}, {}},          // names compare exactly
        {"Periodical", "Periodical", {}},
    };
    for (const Case& c : cases) {
        const QModelIndex row = model.indexOf(c.name, c.parent);
        QString found;
        if (row.isValid())
            found = row.parent().isValid() ? row.parent().data().toString() + "/" + row.data().toString()
                                           : row.data().toString();
        EXPECT_EQ(found, c.found) << c.name.toStdString() << " under " << c.parent.toStdString();
    }
}

TEST(ReminderCategoryModel, IconsComeFromTheDecorationByName)
{
    ReminderCategoryModel model;
    model.setDecoration(iconFor);
    EXPECT_FALSE(model.indexOf("Weekly", "Periodical").data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_FALSE(model.indexOf("Once").data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_FALSE(model.indexOf("Today").data(Qt::DecorationRole).isValid());
    // Only sub-categories are leaves.
    EXPECT_FALSE(model.flags(model.indexOf("Periodical")) & Qt::ItemNeverHasChildren);
    EXPECT_TRUE(model.flags(model.indexOf("Daily", "Periodical")) & Qt::ItemNeverHasChildren);
}

// A view over the model loses its current category when the categories are built anew, and shows
// them all again.
TEST(ReminderCategoryModel, AViewFollowsARebuild)
{
    ReminderCategoryModel model;
    QTreeView view;
    view.setModel(&model);
    view.setCurrentIndex(model.indexOf("Monthly", "Periodical"));
    ASSERT_TRUE(view.currentIndex().isValid());
    model.rebuild();
    EXPECT_FALSE(view.currentIndex().isValid());
    EXPECT_EQ(outline(*view.model()), kCategories);
}
