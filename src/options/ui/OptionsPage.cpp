/*
 * Forwards a page's load, store and control lookup to its OptionBindings, and gives pages shared
 * helpers: one labels a field so a screen reader speaks the label's text, one fills a pop-up with
 * translated items that carry integer tags.
 */
#include "options/ui/OptionsPage.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace folivo {

void OptionsPage::load(const ControlStateRecord& record)
{
    m_bindings.load(record);
}

void OptionsPage::store(ControlStateRecord& record) const
{
    m_bindings.store(record);
}

QWidget* OptionsPage::controlFor(QStringView key) const
{
    return m_bindings.controlFor(key);
}

QString spokenName(QString text)
{
    // For example "&Width: " loses the ampersand, then the loop chops the space and the colon,
    // giving "Width".
    text.remove(QLatin1Char('&'));
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

QLabel* fieldLabel(const char* textKey, QWidget* field, QWidget* parent)
{
    auto* label = new QLabel(qtTrId(textKey), parent);
    label->setBuddy(field);
    field->setAccessibleName(spokenName(label->text()));
    // The text part of an editable pop-up is an object of its own for a screen reader.
    if (auto* popup = qobject_cast<QComboBox*>(field); popup && popup->lineEdit())
        popup->lineEdit()->setAccessibleName(field->accessibleName());
    return label;
}

void addTagged(QComboBox* popup, std::initializer_list<std::pair<int, const char*>> items)
{
    for (const auto& [tag, textKey] : items)
        popup->addItem(qtTrId(textKey), tag);
}

} // namespace folivo
