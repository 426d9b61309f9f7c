#pragma once

#include "shell/ui/MainWindowController.h"
#include "shell/ui/SourceListCommands.h"

#include <QList>
#include <QStringList>
#include <QUrl>

namespace folivo::test {

// List commands that record the add requests instead of starting add jobs.
class RecordingCommands : public SourceListCommands {
public:
    using SourceListCommands::SourceListCommands;
    struct AddRequest {
        QList<QUrl> urls;
        bool recursive;
        int fromIndex;
    };
    QList<AddRequest> addRequests;

    void addUrls(const QList<QUrl>& urls, bool recursive, int fromIndex) override
    {
        addRequests.append({urls, recursive, fromIndex});
    }
};

// A window controller whose add requests and sort requests are recorded, and which never
// ends the event loop of the tests.
class RecordingController : public MainWindowController {
public:
    RecordingController()
        : MainWindowController(
              [](MainWindow* window, SourceListModel* list, Prompts* prompts, QObject* owner) {
                  return new RecordingCommands(window, list, prompts, owner);
              },
              nullptr)
    {}
    RecordingCommands& recorder() const { return *static_cast<RecordingCommands*>(listCommands()); }

    QStringList sortRequests;
    int terminateCalls = 0;

protected:
    void sortRequested(const QString& identifier, bool ascending) override
    {
        sortRequests << QStringLiteral("%1 %2").arg(identifier, ascending ? "up" : "down");
    }
    void terminate() override { ++terminateCalls; }
};

} // namespace folivo::test
