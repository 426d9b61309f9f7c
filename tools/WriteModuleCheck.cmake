# cmake -DMODULE=folivo-images.so -P WriteModuleCheck.cmake
# Writes MODULE.sum beside MODULE: its size and SHA-256, which folivo-cli compares with the
# module before it loads it. Run after the module is linked, and again on the installed copy,
# since installing may strip it.
file(SIZE "${MODULE}" size)
file(SHA256 "${MODULE}" sha256)
file(WRITE "${MODULE}.sum.tmp" "size ${size}\nsha256 ${sha256}\n")
file(RENAME "${MODULE}.sum.tmp" "${MODULE}.sum")
