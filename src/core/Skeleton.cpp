// Returns the constant 1 and touches no state.
int verbexaSkeleton() { return 1; }
