/*
 * Turns the export's status codes into what the progress display shows: a main bar and a dock bar
 * that advance together, plus two text lines with their own indeterminate flags. start must come
 * first for each export because it resets every field; the codes then arrive through
 * ChangeProgressStatus.
 */
#include "shell/ProgressCounters.h"

#include "base/ProgressStatus.h"

namespace folivo {

// Assigning a default object clears the previous run, so the file index returns to 1 and both bars
// return to zero.
void ProgressCounters::start(int numOfFilesForConversion, const QString& mergedFileName)
{
    *this = ProgressCounters();
    m_numOfFiles = numOfFilesForConversion;
    m_mergedFileName = mergedFileName;
    // The dock bar is drawn at once, at its least width, before the first step.
    m_launcherBarShown = true;
}

void ProgressCounters::stepLauncherBar()
{
    m_launcherValue += 1;
    // The bar shows only strictly between 0 and the maximum: with two items the maximum is 6, so
    // the sixth step hides it.
    m_launcherBarShown = m_launcherValue > 0 && m_launcherValue < mainMaximum();
}

void ProgressCounters::ChangeProgressStatus(int status)
{
    switch (status) {
    case ProgressStep:
    case ProgressItemFinished:
    case ProgressExportFinished:
        ++m_mainValue;
        stepLauncherBar();
        break;
    case ProgressExportStarted:
        ++m_mainValue;
        stepLauncherBar();
        // The name placeholder is filled with nothing, and the spaces left around the text are
        // trimmed.
        m_line1 = qtTrId("ExportingOne")
                      .arg(m_fileProcessingIndex)
                      .arg(m_numOfFiles)
                      .arg(QString())
                      .trimmed();
        m_line2.clear();
        m_secondaryIndeterminate = false;
        break;
    case ProgressItemStarted:
        ++m_mainValue;
        stepLauncherBar();
        m_line1 = qtTrId("ExportingOne")
                      .arg(m_fileProcessingIndex)
                      .arg(m_numOfFiles)
                      .arg(m_currentFileName);
        m_line2 = qtTrId("Exporting");
        m_secondaryIndeterminate = true;
        // The index is counted after the line is built, so the first item reads as 1.
        ++m_fileProcessingIndex;
        break;
    case ProgressSaving:
        m_line2 = qtTrId("Saving");
        m_secondaryIndeterminate = true;
        break;
    case ProgressMerging:
        // The main bar stops counting and turns indeterminate; merging advances neither bar.
        m_mainIndeterminate = true;
        m_line1 = qtTrId("MergingInProgress").arg(m_numOfFiles).arg(m_mergedFileName);
        m_line2 = qtTrId("Saving");
        m_secondaryIndeterminate = true;
        break;
    default: // 3, 7, 9 and unknown codes show nothing new
        break;
    }
}

} // namespace folivo
