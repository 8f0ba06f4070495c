/*
 * Entering a menu state finds its dialog afresh in the current menu layer and runs the opening
 * operation by name; a missing layer, dialog or operation is only logged, and entry still
 * completes.
 */
#include "Frontend/MenuDialogState.h"

#include "Frontend/MenuDialog.h"
#include "Frontend/MenuLayer.h"
#include "engine/base/Log.h"

void MenuDialogState::DoENTER() {
    MenuLayer* layer = MenuLayer::current();
    MenuDialog* dialog = layer ? layer->getDialog(m_dialog) : nullptr;
    if (!dialog) {
        ENGINE_LOGW("MenuState", "%s: %s could not be built; nothing is shown", getName().c_str(),
                    kMenuDialogs[m_dialog].layout);
        return;
    }
    if (!dialog->runOperation(m_opening))
        ENGINE_LOGE("MenuState", "%s: the dialog of %s has no operation %s", getName().c_str(),
                    kMenuDialogs[m_dialog].layout, m_opening);
}
