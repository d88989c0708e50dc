// Keeps a closed drop-down list from changing its value by accident.
#pragma once

namespace rurez {

// Installs, once for the whole application, a filter under which a closed
// drop-down list changes only by a pick from its open list. The keys that
// would step through the items (arrows, Page Up/Down, and Home/End where
// there is no text to edit) open the list instead; a letter on a list
// without text does nothing; a wheel turn goes to what surrounds the list,
// so a table still scrolls under it. Typing into an editable list stays
// text editing.
void install_drop_down_guard();

} // namespace rurez
