-- What zolt check says of bad.asm (quickfix_test.sh).
return {
  { 'bad.asm', 2, 6, 'e', 'Undefined label "missing"' },
  { 'bad.asm', 3, 2, 'e', 'Invalid instruction foo 5!' },
  { 'bad.asm', 4, 6, 'w', '"nop" takes no operand' },
  { 'bad.asm', 5, 1, 'w', 'Unused label "twice"!' },
  { 'bad.asm', 6, 1, 'w', 'Unused label "twice"!' },
  { 'bad.asm', 6, 1, 'w', 'is defined again' },
  { 'bad.asm', 5, 1, 'n', 'first defined here' },
}

