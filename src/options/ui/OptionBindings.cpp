/*
 * Ties each control of an options page to a row of the options table through two functions, one
 * reading the control into a QVariant and one showing a stored value. The bind overloads look the
 * row up once and append a Binding, and they stop the program for an unknown key. The typed
 * helpers only wrap one kind of control in its read and write pair. load() and store() then walk
 * the bindings in order against a ControlStateRecord. The per-target queries find a binding by the
 * object it was bound to, and they stop the program when none matches.
 */
#include "options/ui/OptionBindings.h"

#include "options/ui/NumberFields.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>

#include <cmath>

namespace folivo {

void selectTag(QComboBox* popup, int tag)
{
    // When no item carries the tag, the current item stays as it is, so an unknown stored value
    // does not clear the pop-up.
    const int index = popup->findData(tag);
    if (index >= 0)
        popup->setCurrentIndex(index);
}

int tagOf(const QComboBox* popup)
{
    // Gives 0 when no item is current or the item has no data, because an invalid QVariant
    // converts to 0.
    return popup->currentData().toInt();
}

void OptionBindings::bind(const char* key, const QObject* target, QWidget* control, Read read,
                          Write write)
{
    const OptionSpec* option = findOption(QString::fromLatin1(key));
    // An unknown key stops the program here, while the page is built, instead of leaving a control
    // that never loads or stores.
    if (!option)
        qFatal("Option panel bound to %s, which is not in the options table", key);
    m_bindings.push_back({option, target, control, std::move(read), std::move(write)});
}

void OptionBindings::bind(const char* key, QWidget* control, Read read, Write write)
{
    // The control is also the target, which suits any control that is itself a widget.
    bind(key, control, control, std::move(read), std::move(write));
}

void OptionBindings::bindCheck(const char* key, QCheckBox* box)
{
    const OptionSpec* option = findOption(QString::fromLatin1(key)); // bind() stops on none
    const bool asNumber = option && option->kind == OptionKind::Int;
    bind(
        key, box,
        [box, asNumber] {
            return asNumber ? QVariant(box->isChecked() ? 1 : 0) : QVariant(box->isChecked());
        },
        [box](const QVariant& value) { box->setChecked(value.toBool()); });
}

void OptionBindings::bindTag(const char* key, QComboBox* popup)
{
    bind(
        key, popup, [popup] { return QVariant(tagOf(popup)); },
        [popup](const QVariant& value) { selectTag(popup, value.toInt()); });
}

void OptionBindings::bindId(const char* key, QButtonGroup* group)
{
    // The group is the target but is not a widget, so its first button serves as the control. For
    // an empty group, value(0) gives null, and controlFor() skips null controls.
    bind(
        key, group, group->buttons().value(0), [group] { return QVariant(group->checkedId()); },
        [group](const QVariant& value) {
            // An id with no button leaves the checked button unchanged.
            if (QAbstractButton* button = group->button(value.toInt()))
                button->setChecked(true);
        });
}

void OptionBindings::bindText(const char* key, QLineEdit* field)
{
    bind(
        key, field, [field] { return QVariant(field->text()); },
        [field](const QVariant& value) { field->setText(value.toString()); });
}

void OptionBindings::bindSlider(const char* key, QSlider* slider, double scale)
{
    // Reading divides by scale, and writing multiplies and rounds half away from zero. For
    // example, with scale 10, a value of 0.25 shows as 3 and reads back as 0.3.
    bind(
        key, slider, [slider, scale] { return QVariant(slider->value() / scale); },
        [slider, scale](const QVariant& value) {
            slider->setValue(int(std::lround(value.toDouble() * scale)));
        });
}

void OptionBindings::bindNumber(const char* key, ResolutionComboBox* box)
{
    bind(
        key, box, [box] { return QVariant(box->value()); },
        [box](const QVariant& value) { box->setEditText(QString::number(value.toInt())); });
}

void OptionBindings::bindNumber(const char* key, PageCountNumberField* field)
{
    bind(
        key, field, [field] { return QVariant(field->value()); },
        [field](const QVariant& value) { field->setText(QString::number(value.toInt())); });
}

void OptionBindings::load(const ControlStateRecord& record) const
{
    // Every binding is written whether or not the record holds its key; loadIfStored() is the form
    // that skips unset keys.
    for (const Binding& binding : m_bindings)
        binding.write(record.value(binding.option->name()));
}

void OptionBindings::store(ControlStateRecord& record) const
{
    for (const Binding& binding : m_bindings) {
        // A binding made without a read function only shows values and never stores them.
        if (!binding.read)
            continue;
        // An invalid value leaves the record's entry as it was.
        if (const QVariant value = binding.read(); value.isValid())
            record.setValue(binding.option->name(), value);
    }
}

const OptionBindings::Binding& OptionBindings::bindingOf(const QObject* target) const
{
    // This is a linear search in binding order, so if a target was bound twice, its first binding
    // wins.
    for (const Binding& binding : m_bindings) {
        if (binding.target == target)
            return binding;
    }
    // Asking about an unbound object stops the program, so callers never have to handle a missing
    // row.
    qFatal("Option panel asked about a control it did not bind");
}

void OptionBindings::load(const ControlStateRecord& record, const QObject* target) const
{
    const Binding& binding = bindingOf(target);
    binding.write(record.value(binding.option->name()));
}

bool OptionBindings::isStored(const ControlStateRecord& record, const QObject* target) const
{
    // This checks the record itself, whatever the control currently shows.
    return record.isSet(bindingOf(target).option->name());
}

bool OptionBindings::loadIfStored(const ControlStateRecord& record, const QObject* target) const
{
    if (!isStored(record, target))
        return false;
    load(record, target);
    return true;
}

QString OptionBindings::keyOf(const QObject* target) const
{
    return bindingOf(target).option->name();
}

QWidget* OptionBindings::controlFor(QStringView key) const
{
    for (const Binding& binding : m_bindings) {
        // Bindings with a null control are skipped. A key whose only binding has no control
        // therefore gives null, just as a key that was never bound does.
        if (binding.control && binding.option->name() == key)
            return binding.control;
    }
    return nullptr;
}

} // namespace folivo
