#pragma once
// A menu state that stands for one dialog on screen: entering it runs the dialog's opening operation.
// The dialog is reached through the layer registry's main menu layer; one that could not be built is
// skipped (logged), and the state is current all the same.
#include "Frontend/FSMState.h"
#include "Frontend/MenuDialogTable.h"

class MenuLayer;

class MenuDialogState : public FSMState {
public:
    MenuDialogState(const char* name, MenuDialogSlot dialog, const char* opening)
        : FSMState(name), m_dialog(dialog), m_opening(opening) {}

    void Update(const float&) override {}
    void DoENTER() override;

    MenuDialogSlot getDialogSlot() const { return m_dialog; }
    const char* getOpening() const { return m_opening; }

private:
    MenuDialogSlot m_dialog;
    const char* m_opening;
};
