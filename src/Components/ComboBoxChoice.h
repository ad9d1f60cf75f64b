#pragma once

class QComboBox;

namespace ComboBoxChoice {

// Lets assistive tools choose an item of `box` as a click does. They reach the items of the
// box's list (a cell's Toggle action, the list's row selection), which only select the item
// in the list, a selection the box itself never reads. Here, an item selected without the
// list's cursor moving to it (keys, the pointer and the box itself move the cursor, then
// select) becomes the box's value, with `activated` as after a click, and the open list
// closes. While the list is closed it keeps no selection and no cursor, so that any
// item, the current one included, can be chosen again. Call once, after the box has its model.
void acceptFromAssistiveTools(QComboBox* box);

} // namespace ComboBoxChoice
