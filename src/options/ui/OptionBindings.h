#pragma once

#include "options/OptionKeys.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QObject;
class QSlider;
class QWidget;

namespace folivo {

class PageCountNumberField;
class ResolutionComboBox;

// Pop-up items carry their option value as item data (a tag).
void selectTag(QComboBox* popup, int tag);
int tagOf(const QComboBox* popup);

// A page's controls bound to rows of the options table. Each row is named once, where its
// control is bound; loading, storing and finding the control of a key go through the row, so
// the key, its kind and its stored form live in one place.
class OptionBindings {
public:
    // read gives what the control holds, or an invalid QVariant when the record is to keep
    // its value; write shows a value of the record.
    using Read = std::function<QVariant()>;
    using Write = std::function<void(const QVariant&)>;

    // target: what load() and isStored() are asked about; control: what controlFor() gives
    // (null for a row with no control on this page).
    void bind(const char* key, const QObject* target, QWidget* control, Read read, Write write);
    void bind(const char* key, QWidget* control, Read read, Write write);
    // Ticked or not; a row of kind Int holds 1 or 0.
    void bindCheck(const char* key, QCheckBox* box);
    // The item whose tag is the value.
    void bindTag(const char* key, QComboBox* popup);
    // The button whose id is the value; its first button is the row's control.
    void bindId(const char* key, QButtonGroup* group);
    void bindText(const char* key, QLineEdit* field);
    // The slider shows the value times scale.
    void bindSlider(const char* key, QSlider* slider, double scale);
    void bindNumber(const char* key, ResolutionComboBox* box);
    void bindNumber(const char* key, PageCountNumberField* field);

    // Every row, in the order they were bound.
    void load(const ControlStateRecord& record) const;
    void store(ControlStateRecord& record) const;
    // The row of one target.
    void load(const ControlStateRecord& record, const QObject* target) const;
    bool isStored(const ControlStateRecord& record, const QObject* target) const;
    // Loads the row of target when the record holds it; true when it did.
    bool loadIfStored(const ControlStateRecord& record, const QObject* target) const;
    QString keyOf(const QObject* target) const;

    // The control of a key; null for a key not bound here.
    QWidget* controlFor(QStringView key) const;

private:
    struct Binding {
        const OptionSpec* option;
        const QObject* target;
        QWidget* control;
        Read read;
        Write write;
    };
    const Binding& bindingOf(const QObject* target) const;

    std::vector<Binding> m_bindings;
};

} // namespace folivo
