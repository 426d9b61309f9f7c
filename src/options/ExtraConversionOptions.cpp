#include "options/ExtraConversionOptions.h"

#include <algorithm>

namespace folivo {

namespace {

QVariant control(const ControlStateRecord& state, const char* key)
{
    return state.value(QString::fromLatin1(key));
}

// The highest index of the magnification box's fixed kinds; presets follow.
constexpr int kLastFixedMagnification = 5;

} // namespace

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

void getInitViewOptions(const ControlStateRecord& state, QVariantMap& options)
{
    options.insert(QLatin1String(keys::InitialView), control(state, keys::InitialView).toInt());
    options.insert(QLatin1String(keys::PageLayout), control(state, keys::PageLayout).toInt());
    const int magnification = control(state, keys::Magnification).toInt();
    if (magnification == -1 || magnification > kLastFixedMagnification)
        options.insert(QLatin1String(keys::Zoom), control(state, keys::Zoom).toInt());
    options.insert(QLatin1String(keys::Magnification), magnification);
    options.insert(QLatin1String(keys::InitialPage),
                   std::max(1, control(state, keys::InitialPage).toInt()));
}

void getUserInterfaceViewOptions(const ControlStateRecord& state, QVariantMap& options)
{
    const char* const flags[] = {
        keys::ResizeWindowToInitialPage, keys::OpenInFullScreenMode, keys::CenterWindow,
        keys::DisplayPDFDocumentTitle,   keys::HideViewerMenubar,    keys::HideViewerToolbar,
        keys::HideViewerWindowControls};
    for (const char* key : flags)
        options.insert(QLatin1String(key), control(state, key).toBool());
    if (control(state, keys::HideViewerToolbar).toBool() &&
        control(state, keys::HideViewerWindowControls).toBool())
        options.insert(QLatin1String(keys::HideViewerMenubar), false);
}

void getExtraConversionOptions(const ControlStateRecord& state, QVariantMap& options)
{
    getInitViewOptions(state, options);
    getUserInterfaceViewOptions(state, options);
    getMetadataViewOptions(state, options);
}

} // namespace folivo
