#pragma once

namespace folivo {

// Gives assistive technology a role for the widgets Qt leaves as anonymous containers: a
// line drawn between controls (a QFrame shaped as a line, a toolbar's separator) is
// announced as a separator. Installed once for the application; calling again does nothing.
void installAccessibleRoles();

} // namespace folivo
