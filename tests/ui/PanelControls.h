#pragma once

// The option pages' controls as the window finds them: by the option key they are bound to.

#include "options/ui/OptionPanels.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace folivo::uitest {

// The control bound to an option key, as the class the test expects; fails the test when the
// key has no control of that class.
template <class Control> Control* control(const OptionPanels* panels, const char* name)
{
    auto* found = qobject_cast<Control*>(panels->controlFor(QString::fromLatin1(name)));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Picks an item as a user does: the current index changes and then activated() fires,
// which is what a mouse or keyboard choice sends and a programmatic set does not.
inline void pick(QComboBox* box, int index)
{
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
}

// Picks the item whose data is tag.
inline void pickData(QComboBox* box, int tag)
{
    pick(box, box->findData(tag));
}

} // namespace folivo::uitest
