#include "engine/app/KeypadDispatcher.h"

#include <algorithm>

namespace engine {

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (delegate && !hasDelegate(delegate)) m_delegates.push_back(delegate);
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    m_delegates.erase(std::remove(m_delegates.begin(), m_delegates.end(), delegate), m_delegates.end());
}

bool KeypadDispatcher::hasDelegate(const KeypadDelegate* delegate) const {
    return std::find(m_delegates.begin(), m_delegates.end(), delegate) != m_delegates.end();
}

void KeypadDispatcher::dispatchKey(Key key) {
    std::vector<KeypadDelegate*> snapshot(m_delegates.rbegin(), m_delegates.rend());
    for (KeypadDelegate* d : snapshot) {
        if (!hasDelegate(d)) continue;  // removed by an earlier handler
        // Asked first: a page that closes on the key may be gone once it has answered.
        const bool swallows = d->swallowsKeys();
        if (key == Key::Back) {
            d->keyBackClicked();
        } else {
            d->keyMenuClicked();
        }
        if (swallows) break;
    }
}

}  // namespace engine
