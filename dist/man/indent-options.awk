# help2man sets every entry of a list at one level; under delva-cli's
# "Commands:" each command's own options are indented beneath it.
function close_options() {
    if (indented) {
        print ".RE"
        indented = 0
    }
}
/^\.S[SH] / {
    close_options()
    in_commands = ($0 ~ /^\.SS "Commands:"/)
    print
    next
}
in_commands && /^\.TP$/ {
    pending = 1
    next
}
pending {
    pending = 0
    if ($0 ~ /^\\fB\\-/) {
        if (!indented) {
            print ".RS"
            indented = 1
        }
    } else {
        close_options()
    }
    print ".TP"
    print
    next
}
{ print }
END { close_options() }
