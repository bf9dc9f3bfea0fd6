.pragma library

// The date when it is missing (false-like), else whether it holds a time.
function isValid(date) {
    if (!date)
        return date;
    return !isNaN(date.getTime());
}
