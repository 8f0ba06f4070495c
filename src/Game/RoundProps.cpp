/*
 * Keeps the one process-wide props pointer, null until install is called and replaced by each
 * later call.
 */
#include "Game/RoundProps.h"

namespace {
RoundProps* s_installed = nullptr;
}

RoundProps* RoundProps::get() {
    return s_installed;
}

void RoundProps::install(RoundProps* props) {
    s_installed = props;
}
