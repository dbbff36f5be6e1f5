// The shape pane as an accessible list (shape_accessible.h).
#include "app/shape_accessible.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWindow>

#include <string>
#include <utility>

#include "app/shape_widget.h"
#include "form/accessible_name.h"

namespace sorvane::app {

namespace {

// Rows a shape has at most are few (the top groups of each server); the
// bound only keeps a hostile number of servers from growing the cache.
constexpr int kMaxCachedRows = 1024;

// Converts with an explicit length, so the whole byte range of `s` is decoded as UTF-8.
QString Qs(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The canvas sits inside the scroll area's viewport, not directly in the pane, so this walks up
// every ancestor to the nearest ShapeWidget; it returns null when there is none, and the factory
// then declines.
ShapeWidget* OwnerOf(const QObject* canvas) {
  for (QObject* p = canvas->parent(); p != nullptr; p = p->parent())
    if (auto* shape = qobject_cast<ShapeWidget*>(p)) return shape;
  return nullptr;
}

// One row of the shape, read from the pane whenever asked.
class ShapeRowItem : public QAccessibleInterface {
 public:
  // Both pointers are QPointers, which turn null when their widget is destroyed; isValid checks
  // them before any read of the pane.
  ShapeRowItem(QWidget* canvas, ShapeWidget* pane, int row)
      : canvas_(canvas), pane_(pane), row_(row) {}

  int Row() const { return row_; }
  const QWidget* Canvas() const { return canvas_.data(); }

  // Items are cached by index, so after a new shape with fewer rows, an old item past the end
  // reports itself invalid instead of reading a row that no longer exists.
  bool isValid() const override {
    return canvas_ != nullptr && pane_ != nullptr &&
           row_ < static_cast<int>(pane_->Shape().rows.size());
  }
  // An item is not backed by a QObject; it is reached only through its list's child and parent
  // links.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override {
    return canvas_ != nullptr ? canvas_->window()->windowHandle() : nullptr;
  }
  QAccessibleInterface* parent() const override {
    return canvas_ != nullptr ? QAccessible::queryAccessibleInterface(canvas_.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    const form::ShapeRow& row = pane_->Shape().rows[static_cast<std::size_t>(row_)];
    if (t == QAccessible::Name) return Qs(form::ShapeRowName(row));
    if (t == QAccessible::Description) return Qs(form::ShapeRowDescription(pane_->Layout(), row));
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}

  // The item's box runs from the domain cell's left edge to the layout's right edge, one row high,
  // and is mapped to global coordinates as Qt expects.
  QRect rect() const override {
    if (!isValid()) return {};
    const form::ShapeLayout layout = pane_->Layout();
    const form::ShapeRect first = layout.Cell(row_, form::ShapeColumn::kDomain);
    const QPoint topLeft = canvas_->mapToGlobal(QPoint(first.left, first.top));
    return QRect(topLeft, QSize(layout.Width() - first.left, first.height));
  }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  // The selected item is the pane's current row; it counts as focused only while the canvas also
  // has keyboard focus.
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    s.selectable = true;
    s.focusable = true;
    s.selected = row_ == pane_->CurrentRow();
    s.focused = s.selected && canvas_->hasFocus();
    return s;
  }

 private:
  QPointer<QWidget> canvas_;
  QPointer<ShapeWidget> pane_;
  int row_;
};

class ShapeAccessible : public QAccessibleWidget {
 public:
  ShapeAccessible(QWidget* canvas, ShapeWidget* pane)
      : QAccessibleWidget(canvas, QAccessible::List), pane_(pane) {}
  ~ShapeAccessible() override { DropItems(); }

  // The count is read from the pane's shape on every call, so a new shape changes the list with no
  // bookkeeping here.
  int childCount() const override {
    return pane_ != nullptr ? static_cast<int>(pane_->Shape().rows.size()) : 0;
  }
  // A cached id is reused only while Qt still knows its interface. Otherwise a new item is made
  // and registered, which hands it to Qt's registry. Once the cache holds 1024 ids, every one is
  // deleted first and items are made again on demand.
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    if (const auto found = items_.constFind(index); found != items_.constEnd()) {
      if (QAccessibleInterface* known = QAccessible::accessibleInterface(*found)) return known;
    }
    if (items_.size() >= kMaxCachedRows) DropItems();
    auto* item = new ShapeRowItem(widget(), pane_, index);
    items_.insert(index, QAccessible::registerAccessibleInterface(item));
    return item;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    // The cast rejects interfaces of other kinds, and an item from another canvas or one past the
    // current rows gives -1.
    const auto* item = dynamic_cast<const ShapeRowItem*>(child);
    if (item == nullptr || item->Canvas() != widget() || !item->isValid()) return -1;
    return item->Row();
  }
  // Layout row 0 is the header, so y / RowHeight - 1 is the shape row: with a row height of 20, y
  // = 45 gives 2 - 1 = row 1. A row past the end gets null from child's bounds check.
  QAccessibleInterface* childAt(int x, int y) const override {
    if (pane_ == nullptr) return nullptr;
    const QPoint at = widget()->mapFromGlobal(QPoint(x, y));
    const form::ShapeLayout layout = pane_->Layout();
    if (at.x() < 0 || at.x() >= layout.Width() || at.y() < layout.RowHeight()) return nullptr;
    return child(at.y() / layout.RowHeight() - 1);
  }
  // With no current row, CurrentRow is -1, and child(-1) returns null.
  QAccessibleInterface* focusChild() const override {
    if (pane_ == nullptr || !widget()->hasFocus()) return nullptr;
    return child(pane_->CurrentRow());
  }

 private:
  // The cache is swapped out empty before the deletions; the destructor calls this as well, so the
  // list's registered items go with it.
  void DropItems() const {
    const QHash<int, QAccessible::Id> items = std::exchange(items_, {});
    for (const QAccessible::Id id : items) QAccessible::deleteAccessibleInterface(id);
  }

  QPointer<ShapeWidget> pane_;
  mutable QHash<int, QAccessible::Id> items_;
};

}  // namespace

// Only the widget named "pic_Shape_canvas" inside a ShapeWidget gets this interface; null for
// anything else leaves the object to Qt's own factories.
QAccessibleInterface* ShapeAccessibleFactory(const QString&, QObject* object) {
  if (object == nullptr || !object->isWidgetType() ||
      object->objectName() != QLatin1String("pic_Shape_canvas"))
    return nullptr;
  ShapeWidget* pane = OwnerOf(object);
  return pane != nullptr ? new ShapeAccessible(static_cast<QWidget*>(object), pane) : nullptr;
}

}  // namespace sorvane::app
