#include "Game/PropsInPlay.h"

#include "Game/DiamondColorBlockInfo.h"
#include "Game/GameProp.h"

void PropsInPlay::installForRounds() {
    // Lives until the process ends, so the installed pointer never dangles.
    static PropsInPlay* props = new PropsInPlay();
    RoundProps::install(props);
}

void PropsInPlay::freeScheduler() {
    GameProp::freeInstance();
}

bool PropsInPlay::getHasProp() {
    return GameProp::getInstance()->getHasProp();
}

void PropsInPlay::beginRandProp() {
    GameProp::getInstance()->beginRandProp();
}

int PropsInPlay::getAppearIntervalTime() {
    return GameProp::getInstance()->getAppearIntervalTime();
}

int PropsInPlay::getCurrentPropType() {
    // A look at the current prop must not build the scheduler: building uses up owned items and
    // draws random numbers, which would change the round for whoever merely looked.
    if (!GameProp::hasInstance()) return GameProp::PROP_NONE;
    return GameProp::getInstance()->getCurrentPropType();
}

void PropsInPlay::resetProp() {
    GameProp::getInstance()->resetProp();
}

float PropsInPlay::getPropValue(int propType) {
    return GameProp::getInstance()->getPropUseDataByType(propType).value;
}

bool PropsInPlay::getBlockInfo(int matrix[7][8], int kind) {
    DiamondColorBlockInfo* patterns = DiamondColorBlockInfo::getInstance();
    return patterns && patterns->getBlockInfo(matrix, kind);
}
