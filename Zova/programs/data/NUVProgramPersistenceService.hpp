#pragma once
// The one way the app reads and changes stored programs. So far the store it works on.

namespace zova {

class NUVPersistentStore;

class NUVProgramPersistenceService {
public:
    // The store the program records live in: the app's unless a test gives its own (none goes
    // back to the app's).
    static void useStore(NUVPersistentStore* store);
    static NUVPersistentStore& store();
};

}  // namespace zova
