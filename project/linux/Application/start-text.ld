/* The program's static initializers, which run before main, side by side at the head of the code
   instead of each beside the code of its own unit: the start faults in a few pages of them, not
   one for every unit that has one. */
SECTIONS {
  .text.startup : { *(.text.startup .text.startup.*) }
} INSERT BEFORE .text;
