#pragma once

/// Told after each batch the buffered writer has handed to the store.
class AnaPersistListener {
public:
    virtual ~AnaPersistListener() = default;
    virtual void onPersist() = 0;
};
