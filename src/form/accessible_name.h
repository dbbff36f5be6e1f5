// The name a screen reader says for each control of the form, the same in
// both windows. A text box shows its text as its caption, which names
// nothing; a picture button and some frames and options have none.
#pragma once

#include <string>

#include "form/control_inventory.h"
#include "form/queue_shape.h"

namespace sorvane::form {

// The name the grid MSFlexGrid1 is read by.
inline constexpr char kGridAccessibleName[] = "Jobs";

// `control`'s caption when it shows one and is no text box; "Jobs" for the
// grid; else its inventory name, an array member's index after it
// ("txt_NbSelV", "cmd_UP", "Option3(1)").
std::string AccessibleNameOf(const ControlSpec& control);

// A row of the shape pane as a screen reader says it: its label without the
// blanks around it, then its total ("example.com: 12 jobs", "TOTAL: 1 job").
std::string ShapeRowName(const ShapeRow& row);
// The rest of the row: each non-blank column after the total under its
// header, "," between them ("5m: 3, 20m: 1, bytes: 1.2 KB, oldest: 25m").
std::string ShapeRowDescription(const ShapeLayout& layout, const ShapeRow& row);

}  // namespace sorvane::form
