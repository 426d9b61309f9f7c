/*
 * Builds the Metadata panel from a table of four text fields, each a labelled line edit bound with
 * bindText to its option key, followed by one check box bound to OverrideMetadataForDocuments.
 */
#include "options/ui/MetadataPage.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace folivo {

MetadataPage::MetadataPage(QWidget* parent) : OptionsPage(parent)
{
    setObjectName(QStringLiteral("metadataView"));
    auto* form = new QFormLayout(this);
    const std::pair<const char*, const char*> fields[] = {
        {"MetadataTitleLabel", keys::MetadataTitle},
        {"MetadataAuthorLabel", keys::MetadataAuthor},
        {"MetadataSubjectLabel", keys::MetadataSubject},
        {"MetadataKeywordsLabel", keys::MetadataKeywords}};
    // A new metadata field needs only a new table row; its label and binding follow from it.
    for (const auto& [labelKey, optionKey] : fields) {
        auto* edit = new QLineEdit(this);
        form->addRow(fieldLabel(labelKey, edit, this), edit);
        m_bindings.bindText(optionKey, edit);
    }
    auto* replaceInfo = new QCheckBox(qtTrId("OverrideMetadataCheckBox"), this);
    form->addRow(replaceInfo);
    m_bindings.bindCheck(keys::OverrideMetadataForDocuments, replaceInfo);
}

QString MetadataPage::title() const
{
    return qtTrId("MetadataGroupTitle");
}

} // namespace folivo
