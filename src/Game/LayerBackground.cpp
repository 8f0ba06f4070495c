/*
 * Gives the layout loader one shared empty table, created on first call.
 */
#include "Game/LayerBackground.h"

const LayoutTable<LayerBackground>& LayerBackground::layoutTable() {
    static const LayoutTable<LayerBackground> table{};
    return table;
}
