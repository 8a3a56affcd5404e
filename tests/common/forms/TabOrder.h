// The order Tab walks a window's controls in, and whether it follows the
// layout as a person reads it: top to bottom, and left to right within a row.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

namespace velorin::test {

// The controls Tab reaches inside `area`, in the order it reaches them,
// starting from the first one.
inline std::vector<QWidget*> tabChain(QWidget* area) {
    std::vector<QWidget*> chain;
    QWidget* window = area->window();
    QWidget* w = window;
    for (int guard = 0; guard < 500; ++guard) {
        w = w->nextInFocusChain();
        if (w == window) {
            break;
        }
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window) && w->isEnabled() &&
            area->isAncestorOf(w) && w->focusProxy() == nullptr) {
            chain.push_back(w);
        }
    }
    return chain;
}

// "" when each control of the chain stands below the one before it, or in
// the same row to its right; else the pair that breaks the order.
inline std::string readingOrderBreak(QWidget* area) {
    const std::vector<QWidget*> chain = tabChain(area);
    QWidget* window = area->window();
    for (std::size_t i = 1; i < chain.size(); ++i) {
        const QRect a(chain[i - 1]->mapTo(window, QPoint(0, 0)), chain[i - 1]->size());
        const QRect b(chain[i]->mapTo(window, QPoint(0, 0)), chain[i]->size());
        const bool sameRow = b.top() < a.bottom() && a.top() < b.bottom();
        const bool inOrder = sameRow ? b.left() >= a.left() : b.top() >= a.top();
        if (!inOrder) {
            auto name = [](QWidget* w) {
                return w->metaObject()->className() + std::string(" ") +
                       w->objectName().toStdString();
            };
            std::string all;
            for (QWidget* w : chain) {
                all += " | " + name(w) + " " + w->property("text").toString().toStdString();
            }
            return name(chain[i - 1]) + " -> " + name(chain[i]) + " in" + all;
        }
    }
    return "";
}

}  // namespace velorin::test
