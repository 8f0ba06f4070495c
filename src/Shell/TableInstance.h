#pragma once
// The life cycle shared by the holders of data tables: created and loaded on first use; a holder whose
// load fails is released and null is returned, so that the next call tries again; freeing drops the
// holder so that the next use reloads the file.
//
// T is an engine::Ref with a default constructor reachable from here and a `bool load()`.
template <typename T>
T* getTableInstance(T*& instance) {
    if (instance == nullptr) {
        T* table = new T();
        if (!table->load()) {
            table->release();
            return nullptr;
        }
        instance = table;
    }
    return instance;
}

template <typename T>
void freeTableInstance(T*& instance) {
    if (instance != nullptr) instance->release();
    instance = nullptr;
}
