# SPDX-License-Identifier: MIT
# dorvane.1 made into dorvane-cli.1: its own name, and what only the window does left out.
s/^\.TH DORVANE 1/.TH DORVANE\\-CLI 1/
s/^dorvane \\- /dorvane\\-cli \\- /
/^\.\\" window:begin$/,/^\.\\" window:end$/d
/^\.\\" cli:/s/^\.\\" cli: //
s/^\.B dorvane$/.B dorvane\\-cli/
s/^\.B dorvane list/.B dorvane\\-cli list/
s/\(^\|[ =/]\)dorvane list\\-/\1dorvane\\-cli list\\-/g
s/^dorvane \(list\|\\-\)/dorvane\\-cli \1/
# Its messages begin with its own name.
s/\(^\|[ "]\)dorvane:/\1dorvane\\-cli:/g
