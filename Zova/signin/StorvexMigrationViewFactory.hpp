#pragma once
// The store-migration flow's entry for the shell. Until the flow comes, neither edition probe
// finds its app, so the delete-the-enterprise-edition offer is never due. Any thread.

namespace zova {

class StorvexMigrationViewFactory {
public:
    StorvexMigrationViewFactory() = delete;

    // Whether the enterprise edition's address scheme can be opened on this device.
    static bool canOpenEnterpriseZOVA();
    // Whether the store edition's address scheme can be opened on this device.
    static bool canOpenStorvexZOVA();
};

}  // namespace zova
