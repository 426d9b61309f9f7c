/*
 * Checks when the main window's menu items, toolbar actions, push buttons and segmented
 * ToolButtonGroup controls are enabled, as the list's rows and selection change. Each test starts
 * its own QuietController, fills or empties the source list with uitest::fillList, and selects
 * rows through the selection model of listCommands(). It then reads isEnabled on the controls.
 * Menu items are tied to toolbar controls: disabling one toolbar action or segment must make a set
 * of menu items unusable, as judged by controller.isMenuItemUsable and when the file menu is about
 * to show.
 */
#include "shell/ui/MainWindow.h"
#include "shell/ui/MainWindowController.h"
#include "shell/ui/SourceListCommands.h"
#include "shell/ui/ToolButtonGroup.h"
#include "ui/ListFixtures.h"
#include "ui/QuietController.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QSet>

#include <gtest/gtest.h>

namespace folivo {
namespace {

using uitest::QuietController;

// Right after startUp the list has no rows. Every command that works on list items must be off,
// both by isEnabled and by isMenuItemUsable, while add, quit, manual and about stay on.
TEST(Enabling, EmptyListDisablesEveryListCommand)
{
    QuietController controller;
    controller.startUp();
    MainWindow* w = controller.window();
    for (QAction* item :
         {w->exportMenuItem, w->exportAllMenuItem, w->selectAllMenuItem, w->removeMenuItem,
          w->removeAllMenuItem, w->rotateLeftMenuItem, w->rotateRightMenuItem, w->moveTopMenuItem,
          w->moveUpMenuItem, w->moveDownMenuItem, w->moveBottomMenuItem}) {
        // The streamed text names the failing item, since one loop checks eleven of them.
        EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
        EXPECT_FALSE(controller.isMenuItemUsable(item)) << item->text().toStdString();
    }
    for (QAction* item : {w->addMenuItem, w->quitMenuItem, w->userManualMenuItem, w->aboutMenuItem})
        EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();

    // Both toolbar sets, the plain names and the ones ending in 1, must be off.
    for (QAction* item : {w->removeToolbarItem, w->removeAllToolbarItem, w->exportToolbarItem,
                          w->exportAllToolbarItem, w->removeToolbarItem1, w->removeAllToolbarItem1,
                          w->exportToolbarItem1, w->exportAllToolbarItem1})
        EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
    EXPECT_FALSE(w->exportButton->isEnabled());
    EXPECT_FALSE(w->exportAllButton->isEnabled());
    // Each segment is checked on its own, because a group's segments are enabled one by one
    // through setEnabled(bool, index).
    for (ToolButtonGroup* control : {w->moveButtons, w->moveSegmentedToolbarItem1,
                                     w->rotateToolbarItem, w->rotateToolbarItem1}) {
        for (int i = 0; i < control->segmentCount(); ++i)
            EXPECT_FALSE(control->segment(i)->isEnabled()) << i;
    }
    EXPECT_TRUE(w->addToolbarItem->isEnabled());
    EXPECT_TRUE(w->helpToolbarItem->isEnabled());
}

// Every menu item follows exactly one toolbar control, and only that one.
TEST(Enabling, MenuItemsMirrorTheirToolbarControl)
{
    QuietController controller;
    controller.startUp();
    MainWindow* w = controller.window();
    // Turns every toolbar control and every segment back on, so each case starts from the same
    // state and differs only in its own disable step.
    auto enableAll = [w] {
        for (QAction* a :
             {w->addToolbarItem, w->removeToolbarItem, w->removeAllToolbarItem,
              w->exportToolbarItem, w->exportAllToolbarItem, w->removeToolbarItem1,
              w->removeAllToolbarItem1, w->exportToolbarItem1, w->exportAllToolbarItem1})
            a->setEnabled(true);
        for (ToolButtonGroup* s : {w->moveButtons, w->moveSegmentedToolbarItem1,
                                   w->rotateToolbarItem, w->rotateToolbarItem1}) {
            s->setEnabled(true);
            for (int i = 0; i < s->segmentCount(); ++i)
                s->setEnabled(true, i);
        }
    };
    // Each case disables some toolbar controls and names exactly the menu items that must become
    // unusable. Every other entry of w->menuItems() must stay usable.
    const struct {
        const char* name;
        std::function<void()> disable;
        QSet<QAction*> affected;
    } cases[] = {
        {"add", [w] { w->addToolbarItem->setEnabled(false); }, {w->addMenuItem}},
        {"export of the second set",
         [w] { w->exportToolbarItem1->setEnabled(false); },
         {w->exportMenuItem, w->exportAllMenuItem}},
        {"remove of the second set",
         [w] { w->removeToolbarItem1->setEnabled(false); },
         {w->selectAllMenuItem, w->removeMenuItem, w->removeAllMenuItem, w->rotateLeftMenuItem,
          w->rotateRightMenuItem}},
        {"move segment 1",
         [w] { w->moveButtons->setEnabled(false, 1); },
         {w->moveUpMenuItem, w->moveTopMenuItem}},
        {"move segment 2",
         [w] { w->moveButtons->setEnabled(false, 2); },
         {w->moveDownMenuItem, w->moveBottomMenuItem}},
        {"move segments 0 and 3 alone",
         [w] {
             // No menu item follows segments 0 and 3: top and up follow segment 1, and down and
             // bottom follow segment 2, so the expected set is empty.
             w->moveButtons->setEnabled(false, 0);
             w->moveButtons->setEnabled(false, 3);
         },
         {}},
        {"the first set's export and remove",
         [w] {
             // Only the second set's export and remove drive menu items. The first set's controls
             // and the second set's export-all drive none.
             w->exportToolbarItem->setEnabled(false);
             w->removeToolbarItem->setEnabled(false);
             w->exportAllToolbarItem1->setEnabled(false);
         },
         {}},
    };
    for (const auto& c : cases) {
        // Undoes the previous case's disable before this case applies its own.
        enableAll();
        c.disable();
        for (QAction* item : w->menuItems()) {
            EXPECT_EQ(controller.isMenuItemUsable(item), !c.affected.contains(item))
                << c.name << ": " << item->text().toStdString();
        }
    }

    // Opening a menu applies the rules, also when nobody asked before.
    enableAll();
    // The menu item is forced on while its toolbar control is off. Emitting aboutToShow must apply
    // the rule again and turn it off, even though isMenuItemUsable was not asked first.
    w->exportToolbarItem1->setEnabled(false);
    w->exportMenuItem->setEnabled(true);
    Q_EMIT w->fileMenu->aboutToShow();
    EXPECT_FALSE(w->exportMenuItem->isEnabled());
}

TEST(Enabling, SelectionDecidesTheMoveCommands)
{
    QuietController controller;
    controller.startUp();
    MainWindow* w = controller.window();
    // Upward is on only when no selected row is the first; downward only when none is the last; an
    // empty selection turns both off. Example: with 5 rows and {1, 2, 4} selected, row 4 is last,
    // so downward is off and upward is on. With {0, 3}, row 0 blocks upward and downward stays on.
    const struct {
        int rows;
        QList<int> selected;
        bool upward;   // top, up
        bool downward; // down, bottom
    } cases[] = {
        {3, {0}, false, true},       {3, {2}, true, false},    {3, {1}, true, true},
        {3, {0, 2}, false, false},   {3, {}, false, false},    {1, {0}, false, false},
        {5, {1, 2, 4}, true, false}, {5, {0, 3}, false, true},
    };
    for (const auto& c : cases) {
        // fillList empties the list before refilling it. Removing the rows drops them from the
        // selection model, so the previous case's selection does not carry over.
        uitest::fillList(controller, c.rows);
        QItemSelectionModel* selection = controller.listCommands()->selectionModel();
        ASSERT_NE(selection, nullptr);
        // Select | Rows adds each whole row without clearing the rows already selected, which
        // builds a selection of several rows.
        for (int row : c.selected)
            selection->select(controller.sourceList()->index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        const std::string label = "rows " + std::to_string(c.rows) + ", selection of " +
                                  std::to_string(c.selected.size());
        EXPECT_EQ(w->moveTopMenuItem->isEnabled(), c.upward) << label;
        EXPECT_EQ(w->moveUpMenuItem->isEnabled(), c.upward) << label;
        EXPECT_EQ(w->moveDownMenuItem->isEnabled(), c.downward) << label;
        EXPECT_EQ(w->moveBottomMenuItem->isEnabled(), c.downward) << label;
        for (ToolButtonGroup* move : {w->moveButtons, w->moveSegmentedToolbarItem1}) {
            EXPECT_EQ(move->segment(0)->isEnabled(), c.upward) << label;
            EXPECT_EQ(move->segment(1)->isEnabled(), c.upward) << label;
            EXPECT_EQ(move->segment(2)->isEnabled(), c.downward) << label;
            EXPECT_EQ(move->segment(3)->isEnabled(), c.downward) << label;
        }
        // The second move group as a whole is on when either direction is.
        EXPECT_EQ(w->moveSegmentedToolbarItem1->isEnabled(), c.upward || c.downward) << label;
        // Anything in the list can be exported, removed and rotated.
        EXPECT_TRUE(w->exportMenuItem->isEnabled()) << label;
        EXPECT_TRUE(w->removeAllMenuItem->isEnabled()) << label;
        EXPECT_TRUE(w->rotateToolbarItem->segment(0)->isEnabled()) << label;
        EXPECT_TRUE(w->rotateToolbarItem1->segment(1)->isEnabled()) << label;
        EXPECT_TRUE(w->exportAllButton->isEnabled()) << label;
    }
}

// With the add toolbar action off, a middle row, which would allow both directions, still leaves
// the move commands off.
TEST(Enabling, MoveCommandsStayOffWhileAddingIsOff)
{
    QuietController controller;
    controller.startUp();
    MainWindow* w = controller.window();
    uitest::fillList(controller, 3);
    w->addToolbarItem->setEnabled(false);
    controller.listCommands()->selectionModel()->select(controller.sourceList()->index(1, 0),
                                                        QItemSelectionModel::Select |
                                                            QItemSelectionModel::Rows);
    EXPECT_FALSE(w->moveUpMenuItem->isEnabled());
    EXPECT_FALSE(w->moveDownMenuItem->isEnabled());
    EXPECT_FALSE(w->addMenuItem->isEnabled());
    w->addToolbarItem->setEnabled(true);
    // updateActions is called after the add action is turned back on, to recompute the commands.
    controller.updateActions();
    EXPECT_TRUE(w->moveUpMenuItem->isEnabled());
    EXPECT_TRUE(w->addMenuItem->isEnabled());
}

// Adding and removing rows must update the controls with no explicit updateActions call.
TEST(Enabling, ListChangesReachTheControls)
{
    QuietController controller;
    controller.startUp();
    MainWindow* w = controller.window();
    EXPECT_FALSE(w->exportMenuItem->isEnabled());
    uitest::fillList(controller, 1);
    EXPECT_TRUE(w->exportMenuItem->isEnabled());
    EXPECT_TRUE(w->removeToolbarItem->isEnabled());
    controller.sourceList()->remove({0});
    EXPECT_FALSE(w->exportMenuItem->isEnabled());
    EXPECT_FALSE(w->removeToolbarItem1->isEnabled());

    // Select all selects every row and keeps the commands in step.
    uitest::fillList(controller, 2);
    // With both of two rows selected, the first and the last row are both in the selection, so
    // both directions are off.
    w->selectAllMenuItem->trigger();
    EXPECT_EQ(controller.listCommands()->selectionModel()->selectedRows().size(), 2);
    EXPECT_FALSE(w->moveUpMenuItem->isEnabled());
    EXPECT_FALSE(w->moveDownMenuItem->isEnabled());
}

} // namespace
} // namespace folivo
