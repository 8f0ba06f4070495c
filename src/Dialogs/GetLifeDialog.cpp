/*
 * Shows the number of lives added and leads back to the life shop when its closing timeline
 * completes. The count is written by setLifeNum, separately from the opening, so a caller sets
 * both. Both buttons share one handler.
 */
#include "Dialogs/GetLifeDialog.h"

#include <cstdio>

#include "Frontend/MenuStates.h"
#include "Shell/SoundManager.h"

// The two follow-on codes request the same state; the code alone records which closing was used.
const LayoutTable<GetLifeDialog>& GetLifeDialog::layoutTable() {
    static const LayoutTable<GetLifeDialog> table{
        {bindMember<&GetLifeDialog::m_lifeNum>("LifeNum")},
        {
            bindSelector("BtnPurcharseLifeClearing", &GetLifeDialog::clicledClose),
            bindSelector("BtnPurcharseClearingcomfrn", &GetLifeDialog::clicledClose),
        },
        {
            bindOperation<&GetLifeDialog::ThisGetLifeLayerUp>("ThisGetLifeLayerUp"),
            bindOperation<&GetLifeDialog::thisLayerDowntoBuyLifeUp>("thisLayerDowntoBuyLifeUp"),
            bindOperation<&GetLifeDialog::thisLayerDowntoBuyLifeUpNotfromGetLife>(
                "thisLayerDowntoBuyLifeUpNotfromGetLife"),
            bindOperation<&GetLifeDialog::setLifeNum>("setLifeNum"),
        },
        {},
        {
            toState(kBackToLifeShop, PurchaseLifeState::sName),
            toState(kToLifeShopNotFromHere, PurchaseLifeState::sName),
        },
    };
    return table;
}

void GetLifeDialog::ThisGetLifeLayerUp() {
    openWith("ClearingUp");
}

void GetLifeDialog::thisLayerDowntoBuyLifeUp() {
    closeWith("ClearingDown", kBackToLifeShop);
}

void GetLifeDialog::thisLayerDowntoBuyLifeUpNotfromGetLife() {
    closeWith("ClearingDown", kToLifeShopNotFromHere);
}

void GetLifeDialog::setLifeNum(int lives) {
    if (!m_lifeNum) return;
    // Sixteen bytes hold any 32-bit int: -2147483648 takes 11 characters and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", lives);
    m_lifeNum->setString(text);
}

void GetLifeDialog::clicledClose(engine::Ref*) {
    // Without a manager no closing begins, so code and presence stay as they were; the click sound
    // plays either way.
    if (getAnimationManager()) closeWith("ClearingDown", kBackToLifeShop);
    SoundManager::getInstance()->playSFX(SOUND_BUTTON, false);
}
