-- What zolt build says of prog.asm, whose macro in io.inc writes a line zoltas rejects
-- (quickfix_test.sh): the error at the body's line, a note at each use.
return {
  { 'io.inc', 3, 2, 'e', 'Missing operand for snda' },
  { 'io.inc', 6, 1, 'n', 'in the expansion of macro out used here' },
  { 'prog.asm', 3, 1, 'n', 'in the expansion of macro twice used here' },
}
