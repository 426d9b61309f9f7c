/*
 * Turns a metadata override into the job's info slots and later writes those slots into a
 * document. fillMetadataOptions fills options.infoFields and sets applyMetadata. writeMetadata
 * reads both: it writes the present entries into the information dictionary, then edits the XMP
 * packet. The fill has to come first, because the write only acts on what the slots hold.
 */
#include "finishing/Metadata.h"

#include "base/ApplicationInfo.h"
#include "finishing/DocumentInfo.h"
#include "finishing/XmpPacket.h"

#include <exception>
#include <optional>

namespace folivo {

void fillMetadataOptions(FinishingJobOptions& options, const MetadataOverride& metadata)
{
    options.applyMetadata = true;
    const std::pair<InfoSlot, const std::optional<QString>*> overridable[] = {
        {InfoTitle, &metadata.title},
        {InfoAuthor, &metadata.author},
        {InfoSubject, &metadata.subject},
        {InfoKeywords, &metadata.keywords}};
    for (const auto& [slot, text] : overridable) {
        InfoField& field = options.infoFields[slot];
        // An absent override clears present, and writeMetadata then skips that key, so the
        // source's own entry stays.
        if (*text)
            storeInfoText(field, **text);
        else
            field.present = false;
    }
    storeInfoText(options.infoFields[InfoProducer],
                  QStringLiteral("Velturn Folivo %1").arg(applicationVersion()));
    // Once filled, the creator slot is never written, whatever it held before.
    options.infoFields[InfoCreator].present = false;
}

void writeMetadata(const FinishingJobOptions& options, QPDF& pdf)
{
    const auto& fields = options.infoFields;
    if (options.applyMetadata) {
        const struct {
            InfoSlot slot;
            const char* key;
        } overridable[] = {{InfoTitle, "/Title"},
                           {InfoAuthor, "/Author"},
                           {InfoSubject, "/Subject"},
                           {InfoKeywords, "/Keywords"}};
        for (const auto& [slot, key] : overridable) {
            if (fields[slot].present)
                setInfoEntry(pdf, key, fields[slot].value, fields[slot].isUTF8);
        }
    }
    // Producer and creator are written by their present flags alone, even when applyMetadata is
    // false.
    if (fields[InfoProducer].present)
        setInfoEntry(pdf, "/Producer", fields[InfoProducer].value, fields[InfoProducer].isUTF8);
    if (fields[InfoCreator].present)
        setInfoEntry(pdf, "/Creator", fields[InfoCreator].value, fields[InfoCreator].isUTF8);

    // The information dictionary is written by now; a packet the library cannot
    // decode or rewrite is left as it was rather than failing the document.
    try {
        writeXmpPacket(options, pdf);
    } catch (const std::exception&) {
    }
}

} // namespace folivo
