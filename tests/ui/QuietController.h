#pragma once

// What the window tests share: a controller that never ends their event loop, a key store in
// memory, and a wait that runs the loop until a condition holds.

#include "options/OptionSettings.h"
#include "shell/ui/MainWindowController.h"
#include "shell/ui/SourceListCommands.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <map>
#include <optional>

namespace folivo::uitest {

// A window controller whose quitting leaves the tests' event loop running.
class QuietController : public MainWindowController {
protected:
    void terminate() override {}
};

// A key store in memory, standing in for the desktop's; one that is not available keeps
// nothing, as when no Secret Service answers.
class MemoryStore : public SecretStore {
public:
    bool available = true;
    std::map<QString, QString> items;
    bool isAvailable() override { return available; }
    std::optional<QString> readSecret(const QString& name) override
    {
        if (!available || !items.count(name))
            return std::nullopt;
        return items.at(name);
    }
    bool writeSecret(const QString& name, const QString& value) override
    {
        if (!available)
            return false;
        items[name] = value;
        return true;
    }
    void removeSecret(const QString& name) override { items.erase(name); }
};

// A quiet controller whose passwords go to a key store in memory.
class MemoryStoreController : public QuietController {
public:
    SecretStore* secretStore() override { return &store; }
    MemoryStore store;
};

// Runs the event loop until done() holds; false when it still does not after the time-out,
// which is generous because the tests may share the machine with a build.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 120'000)
{
    const QDeadlineTimer limit(timeoutMs);
    while (!done()) {
        if (limit.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Adds the files to the window's list as a user's add does and waits until they are listed.
inline bool addAndWait(MainWindowController& controller, const QStringList& files)
{
    QList<QUrl> urls;
    for (const QString& file : files)
        urls.append(QUrl::fromLocalFile(file));
    controller.listCommands()->addUrls(urls, true, -1);
    return waitUntil([&] { return controller.listCommands()->runningAddJobs() == 0; });
}

} // namespace folivo::uitest
