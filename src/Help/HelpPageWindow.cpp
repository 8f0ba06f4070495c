/*
 * Builds the clipping node and draws its children between a pushed and a popped clip rectangle.
 */
#include "Help/HelpPageWindow.h"

#include <new>

#include "engine/render/Renderer.h"

HelpPageWindow* HelpPageWindow::create(const engine::Rect& window) {
    auto* made = new (std::nothrow) HelpPageWindow(window);
    if (!made) return nullptr;
    if (!made->init()) {
        delete made;
        return nullptr;
    }
    // The caller gets no reference of its own and must retain the node, or add it to a parent, to
    // keep it.
    made->autorelease();
    return made;
}

void HelpPageWindow::visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform) {
    if (!isVisible()) return;
    // Each push needs its pop, so the return for a hidden node comes before it.
    renderer.pushClip(m_window);
    engine::Node::visit(renderer, parentTransform);
    renderer.popClip();
}
