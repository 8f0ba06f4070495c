#pragma once
// The window through which the tutorial's pages are seen: a node whose children are drawn clipped to
// one design-space rectangle. It is the tutorial layer's last child, so the pages come after the
// layer's other content and nothing of a page shows outside the window.
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

class HelpPageWindow : public engine::Node {
public:
    // `window` in design points (world space: the window does not move with its parents).
    static HelpPageWindow* create(const engine::Rect& window);
    const engine::Rect& getWindow() const { return m_window; }

    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform) override;

private:
    explicit HelpPageWindow(const engine::Rect& window) : m_window(window) {}

    engine::Rect m_window;
};
