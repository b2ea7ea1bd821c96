#pragma once
#include <sqlite3.h>

#include <atomic>

/// A SQLite file layer over the system's own ("unix") that counts syncs and can act out what a
/// test cannot bring about otherwise (above all as root): a full disk, failing reads, a slow
/// disk. While one exists it is SQLite's default file layer, so every
/// connection opened meanwhile goes through it. One at a time per process.
class FaultVfs {
public:
    FaultVfs();
    ~FaultVfs();
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    /// No file may grow: a write past a file's end fails with SQLITE_FULL and so does growing
    /// the shared-memory index, as on a disk with no free block left (new empty files can
    /// still be made, as on a real full disk).
    std::atomic<bool> diskFull{false};
    /// Every read of a database file fails with SQLITE_IOERR_READ (a failing medium).
    std::atomic<bool> readErrors{false};
    /// A slow disk: every write and every sync, on any file, first waits this long.
    std::atomic<int> writeDelayMicros{0};
    std::atomic<int> syncDelayMicros{0};
    /// Sync calls made, on any file, since construction.
    std::atomic<int> syncs{0};

    /// The file layer wrapped by this one.
    sqlite3_vfs* real() const { return m_real; }

private:
    sqlite3_vfs m_vfs{};
    sqlite3_vfs* m_real = nullptr;
};
