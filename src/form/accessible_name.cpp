/*
 * Builds the texts a screen reader speaks for the form. A control's name comes from its kind,
 * caption and inventory name. A shape row's name comes from its trimmed label and total, and its
 * description from the remaining non-blank columns, each under its trimmed header from the layout.
 */
#include "form/accessible_name.h"

namespace sorvane::form {

namespace {

std::string_view Trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  // Only blanks are trimmed; an all-blank text gives an empty view, which ShapeRowDescription then
  // skips.
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The text row `row` shows in `column` (the bar shows none).
std::string_view ColumnText(const ShapeRow& row, ShapeColumn column) {
  const int c = static_cast<int>(column);
  const int firstBucket = static_cast<int>(ShapeColumn::kFirstBucket);
  // Bucket columns lie from kFirstBucket up to but not including kUnknown, so the column two past
  // kFirstBucket reads buckets[2].
  if (c >= firstBucket && c < static_cast<int>(ShapeColumn::kUnknown))
    return row.buckets[static_cast<std::size_t>(c - firstBucket)];
  switch (column) {
    case ShapeColumn::kUnknown: return row.unknown;
    case ShapeColumn::kBytes: return row.bytes;
    case ShapeColumn::kOldest: return row.oldest;
    default: return {};
  }
}

}  // namespace

std::string AccessibleNameOf(const ControlSpec& control) {
  if (control.kind == ControlKind::kGrid) return kGridAccessibleName;
  if (control.kind != ControlKind::kTextBox && !control.caption.empty())
    return std::string(control.caption);
  std::string name(control.name);
  if (control.index != 0) name += "(" + std::to_string(control.index) + ")";
  return name;
}


std::string ShapeRowName(const ShapeRow& row) {
  const std::string_view total = Trimmed(row.total);
  std::string name(Trimmed(row.label));
  name += ": ";
  name += total;
  // Singular only when the trimmed total is exactly "1": " 1" reads "x: 1 job", while "0" or "01"
  // reads "jobs".
  name += total == "1" ? " job" : " jobs";
  return name;
}

std::string ShapeRowDescription(const ShapeLayout& layout, const ShapeRow& row) {
  std::string text;
  for (int c = static_cast<int>(ShapeColumn::kTotal) + 1; c < static_cast<int>(ShapeColumn::kCount);
       ++c) {
    const auto column = static_cast<ShapeColumn>(c);
    const std::string_view value = Trimmed(ColumnText(row, column));
    if (value.empty()) continue;
    if (!text.empty()) text += ", ";
    text += Trimmed(layout.ColumnName(column));
    text += ": ";
    text += value;
  }
  return text;
}

}  // namespace sorvane::form
