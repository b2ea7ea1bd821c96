/*
 * Registers a SQLite VFS that forwards to the system's "unix" one and injects faults on the way.
 * SQLite calls the vfs functions, which find the wrapped layer through pAppData; vfsOpen then
 * installs kMethods on each file, so later I/O arrives at the file functions. Those read the fault
 * switches and the sync counter through g_layer, and pass the call to the wrapped file unless a
 * fault applies. Files opened through the layer must be closed before the FaultVfs is destroyed,
 * since reads, writes and syncs dereference g_layer.
 */
#include "engine/services/FaultVfs.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <new>
#include <string>

namespace {

// The I/O methods are handed only the file, with no pAppData to lead back to the layer, hence this
// global. It is also why one layer can exist at a time.
FaultVfs* g_layer = nullptr;

// Our file object, with the wrapped layer's own right behind it in the same block.
struct File {
    // Must stay the first member: SQLite holds a sqlite3_file pointer to this block, and the
    // functions here cast it back to File.
    sqlite3_file base;
    sqlite3_file* real;
    int flags;
    std::string* path;  // null for SQLite's nameless temporary files
};

sqlite3_file* inner(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->real;
}

long long sizeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
}

int fileClose(sqlite3_file* f) {
    File* file = reinterpret_cast<File*>(f);
    int rc = file->real->pMethods ? file->real->pMethods->xClose(file->real) : SQLITE_OK;
    // SQLite supplies and frees the block as raw memory and runs no destructor, so the string has
    // to be deleted by hand.
    delete file->path;
    file->path = nullptr;
    return rc;
}

int fileRead(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
    File* file = reinterpret_cast<File*>(f);
    // The flags saved at open limit this to the main database; reads of journals, the WAL and
    // temporary files still succeed.
    if (g_layer->readErrors && (file->flags & SQLITE_OPEN_MAIN_DB)) return SQLITE_IOERR_READ;
    return file->real->pMethods->xRead(file->real, buf, amount, offset);
}

void wait(int micros) {
    if (micros > 0) usleep(static_cast<useconds_t>(micros));
}

int fileWrite(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
    sqlite3_file* real = inner(f);
    wait(g_layer->writeDelayMicros);
    if (g_layer->diskFull) {
        sqlite3_int64 size = 0;
        // Overwriting inside the file stays allowed. With a size of 4096, writing 4096 bytes at
        // offset 0 ends at 4096 and passes; the same write at offset 4096 ends at 8192 and is
        // refused. A size that cannot be read counts as full.
        if (real->pMethods->xFileSize(real, &size) != SQLITE_OK || offset + amount > size) return SQLITE_FULL;
    }
    return real->pMethods->xWrite(real, buf, amount, offset);
}

int fileTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return inner(f)->pMethods->xTruncate(inner(f), size);
}

int fileSync(sqlite3_file* f, int flags) {
    // Counted before the wrapped sync runs, so a sync that fails is included.
    ++g_layer->syncs;
    wait(g_layer->syncDelayMicros);
    return inner(f)->pMethods->xSync(inner(f), flags);
}

int fileSize(sqlite3_file* f, sqlite3_int64* size) {
    return inner(f)->pMethods->xFileSize(inner(f), size);
}
int fileLock(sqlite3_file* f, int level) {
    return inner(f)->pMethods->xLock(inner(f), level);
}
int fileUnlock(sqlite3_file* f, int level) {
    return inner(f)->pMethods->xUnlock(inner(f), level);
}
int fileCheckReservedLock(sqlite3_file* f, int* out) {
    return inner(f)->pMethods->xCheckReservedLock(inner(f), out);
}

int fileControl(sqlite3_file* f, int op, void* arg) {
    // a size hint makes the system layer allocate blocks ahead: a full disk refuses that too
    if (op == SQLITE_FCNTL_SIZE_HINT && g_layer->diskFull) {
        sqlite3_int64 size = 0;
        // The hint carries the wanted total size, so one at or below the present size still goes
        // through.
        if (fileSize(f, &size) != SQLITE_OK || *static_cast<sqlite3_int64*>(arg) > size) return SQLITE_FULL;
    }
    return inner(f)->pMethods->xFileControl(inner(f), op, arg);
}

int fileSectorSize(sqlite3_file* f) {
    return inner(f)->pMethods->xSectorSize(inner(f));
}
int fileDeviceCharacteristics(sqlite3_file* f) {
    return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
}

int fileShmMap(sqlite3_file* f, int region, int regionSize, int extend, void volatile** out) {
    File* file = reinterpret_cast<File*>(f);
    // the system layer grows the index file by writing to it, which a full disk refuses
    if (g_layer->diskFull && extend && file->path &&
        sizeOf(*file->path + "-shm") < static_cast<long long>(region + 1) * regionSize) {
        return SQLITE_IOERR_SHMSIZE;
    }
    return file->real->pMethods->xShmMap(file->real, region, regionSize, extend, out);
}

int fileShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return inner(f)->pMethods->xShmLock(inner(f), offset, n, flags);
}
void fileShmBarrier(sqlite3_file* f) {
    inner(f)->pMethods->xShmBarrier(inner(f));
}
int fileShmUnmap(sqlite3_file* f, int deleteFlag) {
    return inner(f)->pMethods->xShmUnmap(inner(f), deleteFlag);
}
int fileFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return inner(f)->pMethods->xFetch(inner(f), offset, amount, out);
}
int fileUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
    return inner(f)->pMethods->xUnfetch(inner(f), offset, page);
}

// The entries are positional and must follow the order of sqlite3_io_methods. Version 3 tells
// SQLite that the shared-memory and the fetch methods are both present.
const sqlite3_io_methods kMethods = {3,
                                     fileClose,
                                     fileRead,
                                     fileWrite,
                                     fileTruncate,
                                     fileSync,
                                     fileSize,
                                     fileLock,
                                     fileUnlock,
                                     fileCheckReservedLock,
                                     fileControl,
                                     fileSectorSize,
                                     fileDeviceCharacteristics,
                                     fileShmMap,
                                     fileShmLock,
                                     fileShmBarrier,
                                     fileShmUnmap,
                                     fileFetch,
                                     fileUnfetch};

int vfsOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    sqlite3_vfs* real = static_cast<FaultVfs*>(vfs->pAppData)->real();
    File* file = reinterpret_cast<File*>(f);
    // The wrapped layer's file object starts right after this struct, in the extra room that
    // szOsFile asks for.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->flags = flags;
    file->path = nullptr;
    int rc = real->xOpen(real, name, file->real, flags, outFlags);
    if (rc != SQLITE_OK || !file->real->pMethods) {
        // Null methods tell SQLite that the file is not open, so it will not call xClose on it.
        file->base.pMethods = nullptr;
        return rc != SQLITE_OK ? rc : SQLITE_CANTOPEN;
    }
    // An exception must not travel through SQLite's C code, so a failed allocation gives null; the
    // file then works, but without the index size check in fileShmMap.
    if (name) file->path = new (std::nothrow) std::string(name);
    file->base.pMethods = &kMethods;
    return SQLITE_OK;
}

int vfsDelete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    sqlite3_vfs* real = static_cast<FaultVfs*>(vfs->pAppData)->real();
    // The wrapped layer gets its own vfs pointer, not ours, because it may use its own pAppData.
    // The forwarders below do the same.
    return real->xDelete(real, name, syncDir);
}

int vfsAccess(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    sqlite3_vfs* real = static_cast<FaultVfs*>(vfs->pAppData)->real();
    return real->xAccess(real, name, flags, out);
}

int vfsFullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    sqlite3_vfs* real = static_cast<FaultVfs*>(vfs->pAppData)->real();
    return real->xFullPathname(real, name, size, out);
}

void* vfsDlOpen(sqlite3_vfs* vfs, const char* name) {
    sqlite3_vfs* real = static_cast<FaultVfs*>(vfs->pAppData)->real();
    return real->xDlOpen(real, name);
}
void vfsDlError(sqlite3_vfs* vfs, int size, char* out) {
    sqlite3_vfs* real = static_cast<FaultVfs*>(vfs->pAppData)->real();
    real->xDlError(real, size, out);
}
void (*vfsDlSym(sqlite3_vfs* vfs, void* lib, const char* symbol))(void) {
    sqlite3_vfs* real = static_cast<FaultVfs*>(vfs->pAppData)->real();
    return real->xDlSym(real, lib, symbol);
}
void vfsDlClose(sqlite3_vfs* vfs, void* lib) {
    sqlite3_vfs* real = static_cast<FaultVfs*>(vfs->pAppData)->real();
    real->xDlClose(real, lib);
}
int vfsRandomness(sqlite3_vfs* vfs, int size, char* out) {
    sqlite3_vfs* real = static_cast<FaultVfs*>(vfs->pAppData)->real();
    return real->xRandomness(real, size, out);
}
int vfsSleep(sqlite3_vfs* vfs, int micros) {
    sqlite3_vfs* real = static_cast<FaultVfs*>(vfs->pAppData)->real();
    return real->xSleep(real, micros);
}
int vfsCurrentTime(sqlite3_vfs* vfs, double* out) {
    sqlite3_vfs* real = static_cast<FaultVfs*>(vfs->pAppData)->real();
    return real->xCurrentTime(real, out);
}
int vfsGetLastError(sqlite3_vfs* vfs, int size, char* out) {
    sqlite3_vfs* real = static_cast<FaultVfs*>(vfs->pAppData)->real();
    return real->xGetLastError(real, size, out);
}
int vfsCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
    sqlite3_vfs* real = static_cast<FaultVfs*>(vfs->pAppData)->real();
    return real->xCurrentTimeInt64(real, out);
}

}  // namespace

FaultVfs::FaultVfs() {
    // The built-in layers are registered during initialization, so this has to come before the
    // lookup.
    sqlite3_initialize();
    m_real = sqlite3_vfs_find("unix");
    // Version 2 covers the fields up to xCurrentTimeInt64; the system-call hooks of version 3 are
    // not offered.
    m_vfs.iVersion = 2;
    // SQLite allocates this many bytes per file, which must hold our struct and the wrapped
    // layer's object behind it.
    m_vfs.szOsFile = static_cast<int>(sizeof(File)) + m_real->szOsFile;
    m_vfs.mxPathname = m_real->mxPathname;
    m_vfs.zName = "bw-fault";
    m_vfs.pAppData = this;
    m_vfs.xOpen = vfsOpen;
    m_vfs.xDelete = vfsDelete;
    m_vfs.xAccess = vfsAccess;
    m_vfs.xFullPathname = vfsFullPathname;
    m_vfs.xDlOpen = vfsDlOpen;
    m_vfs.xDlError = vfsDlError;
    m_vfs.xDlSym = vfsDlSym;
    m_vfs.xDlClose = vfsDlClose;
    m_vfs.xRandomness = vfsRandomness;
    m_vfs.xSleep = vfsSleep;
    m_vfs.xCurrentTime = vfsCurrentTime;
    m_vfs.xGetLastError = vfsGetLastError;
    m_vfs.xCurrentTimeInt64 = vfsCurrentTimeInt64;
    // Set before registering, so that a file opened through the new default layer finds it.
    g_layer = this;
    sqlite3_vfs_register(&m_vfs, 1);
}

FaultVfs::~FaultVfs() {
    sqlite3_vfs_unregister(&m_vfs);
    // Registering again with 1 makes the system layer the default for connections opened from now
    // on.
    sqlite3_vfs_register(m_real, 1);
    g_layer = nullptr;
}
