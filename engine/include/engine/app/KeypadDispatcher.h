#pragma once
// The Back and Menu keys, handed to every registered handler in the order of registration, the last
// registered first (the topmost layer answers first), down to the first that swallows keys (a page
// over the game, which alone answers them). Changes during a dispatch apply to the next key.
#include <vector>

namespace engine {

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
    // True: the handlers registered before this one do not see the keys it gets.
    virtual bool swallowsKeys() const { return false; }
};

class KeypadDispatcher {
public:
    enum class Key { Back, Menu };

    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    bool hasDelegate(const KeypadDelegate* delegate) const;
    void dispatchKey(Key key);

private:
    std::vector<KeypadDelegate*> m_delegates;
};

}  // namespace engine
