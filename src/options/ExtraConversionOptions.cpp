#include "options/ExtraConversionOptions.h"

namespace folivo {

void getMetadataViewOptions(const ControlStateRecord& state, QVariantMap& options)
{
    if (!state.value(QString::fromLatin1(keys::OverrideMetadaForDocuments)).toBool())
        return;
    const struct {
        const char* field;
        const char* key;
    } fields[] = {{keys::MetadataTitle, extra::Title},
                  {keys::MetadataAuthor, extra::Author},
                  {keys::MetadataSubject, extra::Subject},
                  {keys::MetadataKeywords, extra::Keywords}};
    for (const auto& [field, key] : fields) {
        const QString text = state.stringValue(QString::fromLatin1(field));
        if (!text.isEmpty())
            options.insert(QLatin1String(key), text);
    }
}

} // namespace folivo
