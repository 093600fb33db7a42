// Never compiled: Cargo wants a target in every package. The crates this
// package depends on are read as text by macos-cross-build/checks/sdk_oracle.py.
