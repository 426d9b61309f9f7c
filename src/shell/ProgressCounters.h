#pragma once

#include <QString>

namespace folivo {

// What the progress dialog and the dock bar show during an export, driven by the status
// codes. The window draws it on its dialog and task-bar entry, folivo-cli as a line on
// the terminal; both only show what this holds.
class ProgressCounters {
public:
    // start: a determinate main bar of 2n + 2 steps for n items. mergedFileName
    // is the merged output's name, shown while merging.
    void start(int numOfFilesForConversion, const QString& mergedFileName = {});
    // The export driver sets these before the status that shows them.
    void setCurrentFileName(const QString& name) { m_currentFileName = name; }
    void ChangeProgressStatus(int status);
    // finish: the dock bar is hidden, whatever value it reached.
    void finish() { m_launcherBarShown = false; }

    int numOfFilesForConversion() const { return m_numOfFiles; }
    int fileProcessingIndex() const { return m_fileProcessingIndex; }
    const QString& currentFileName() const { return m_currentFileName; }

    int mainValue() const { return m_mainValue; }
    int mainMaximum() const { return 2 * m_numOfFiles + 2; }
    bool mainIndeterminate() const { return m_mainIndeterminate; }
    const QString& line1() const { return m_line1; }
    const QString& line2() const { return m_line2; }
    bool secondaryIndeterminate() const { return m_secondaryIndeterminate; }

    // The dock bar counts the same steps and hides itself once it reaches its maximum.
    double launcherValue() const { return m_launcherValue; }
    bool launcherBarShown() const { return m_launcherBarShown; }

private:
    void stepLauncherBar();

    int m_numOfFiles = 0;
    int m_fileProcessingIndex = 1;
    QString m_currentFileName;
    QString m_mergedFileName;
    int m_mainValue = 0;
    bool m_mainIndeterminate = false;
    QString m_line1;
    QString m_line2;
    bool m_secondaryIndeterminate = false;
    double m_launcherValue = 0;
    bool m_launcherBarShown = false;
};

} // namespace folivo
