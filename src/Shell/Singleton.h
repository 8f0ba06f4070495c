#pragma once
// The process-wide singleton template of the language manager: instance() creates the object on
// first use. The object is reference counted; the template holds its one reference until
// destroyInstance() (for tests and relaunch) or the end of the process.
template <typename T>
class Singleton {
public:
    static T* instance() {
        if (!s_instance) s_instance = new T();
        return s_instance;
    }
    static void destroyInstance() {
        if (s_instance) s_instance->release();
        s_instance = nullptr;
    }

protected:
    Singleton() = default;

private:
    static inline T* s_instance = nullptr;
};
