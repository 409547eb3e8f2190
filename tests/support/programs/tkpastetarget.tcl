# A Tk window for the paste tests, as pastetarget is a Qt one: one entry that
# takes the focus. Run with wish; its title is the first argument. Writes
# "ready <window id>" once it is shown, then "text <text>" whenever the entry's
# text changes; ends when its standard input closes.
wm title . [lindex $argv 0]
entry .e -textvariable text -width 40
pack .e
trace add variable text write {apply {args {puts "text $::text"; flush stdout}}}
fileevent stdin readable {if {[gets stdin line] < 0} exit}
tkwait visibility .e
focus -force .e
# The window the window manager knows is Tk's wrapper, the parent of the toplevel.
regexp {Parent window id: (0x[0-9a-f]+)} [exec xwininfo -children -id [winfo id .]] -> wrapper
puts "ready [expr {$wrapper}]"
flush stdout
