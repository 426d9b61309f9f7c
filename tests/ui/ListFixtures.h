#pragma once

// The window's list filled with plain items, for tests that need rows but no files.

#include "base/SourceItem.h"
#include "shell/SourceListModel.h"
#include "shell/ui/MainWindowController.h"

#include <QUrl>

namespace folivo::uitest {

// Empties the list, then adds count items named "/r/0" to "/r/<count - 1>".
inline void fillList(MainWindowController& controller, int count)
{
    SourceListModel* list = controller.sourceList();
    list->removeAll();
    for (int i = 0; i < count; ++i) {
        SourceItem item;
        item.insert(QLatin1String(item::FilePath),
                    QUrl::fromLocalFile(QStringLiteral("/r/%1").arg(i)));
        item.insert(QLatin1String(item::Angle), 0);
        list->insertItem(-1, item);
    }
}

// The rows' names, which tell where each item came from.
inline QList<int> listOrder(MainWindowController& controller)
{
    QList<int> names;
    SourceListModel* list = controller.sourceList();
    for (int row = 0; row < list->rowCount(); ++row)
        names.append(list->index(row, FilePathColumn).data().toString().toInt());
    return names;
}

} // namespace folivo::uitest
