// Never compiled: Cargo wants a target in every package. scripts/fetch-freetype.sh
// takes FreeType's source out of the crate this package depends on.
