// Placeholder until the shared temporary drive moves here.
