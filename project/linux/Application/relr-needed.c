/* The C library applies packed relative relocations (DT_RELR) only in a program that names the
   C library's GLIBC_ABI_DT_RELR version among those it needs, and refuses to load one that does
   not. Linkers that pack them by themselves name it; lld before 15 packs them without naming it, so
   this reference to the version's own symbol names it for the game's link (HALVORN_PACK_RELOCS). */
__asm__(".symver halvorn_glibc_abi_dt_relr, GLIBC_ABI_DT_RELR@GLIBC_ABI_DT_RELR");
extern char halvorn_glibc_abi_dt_relr[];
__attribute__((used)) static const void* const halvorn_relr_needed = halvorn_glibc_abi_dt_relr;
